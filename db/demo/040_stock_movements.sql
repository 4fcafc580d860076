-- Demo stock movements of 2026: an opening balance on 2 January, then every month a
-- purchase (entry with its cost) and an issue, for every material kept in a warehouse.
-- Quantities are multiples of what a material is issued in (whole boxes, tenths of a box
-- of ten packs, and so on); costs rise a little from month to month.
SET search_path = pg_catalog;

WITH perfil (codigo_material, custo, lote, fracao) AS (
       VALUES ( 1,  95.00,   8,  10), ( 2,  60.00,   8,  10), ( 3,  45.00,   6,  20),
              ( 4,  14.50,  50,  10), ( 5, 210.00,   4,   1), ( 6,  96.00,   5,   1),
              ( 7, 180.00,   3,   1), ( 8, 320.00,   6, 100), ( 9, 890.00,   3,  10),
              (10, 420.00,  10,   1), (11,  38.90, 120,   1), (12, 145.00,  30,   2),
              (13,  42.00,  40,   1), (14, 120.00,   5,  10), (15,  58.00,  20,   1),
              (16, 245.00,  12,  10), (17,  48.00,   6,  50), (18, 165.00,  10,  25),
              (19,  52.80,  12,   1), (20, 158.40,  10,   1), (21,  39.60,  15,   1),
              (22, 112.00,  20,  16), (23, 210.00,   8,  10), (24,  39.90,  20, 100),
              (25, 310.00,   4,   1), (26,  32.00,  15,   1), (27,  28.00,  40,  10),
              (28, 142.50,   6,  25), (29,  18.90,  30,   1), (30,  22.00,  25, 100),
              (31, 168.00,   6,  20), (32,  96.00,  10,   1), (33, 189.00,  20,   1),
              (34,  45.00,  25,   1), (35, 118.80,   5,   1), (36, 160.00,   4,   2),
              (37,  87.00,  10,   1), (38,  34.50,  12,   1), (39, 215.00,   5,  10),
              (40,  78.00,   8,   4)),
     compra AS (
       SELECT e.codigo_almoxarifado AS almox,
              p.codigo_material AS mat,
              mes,
              p.fracao,
              CASE WHEN mes = 0
                   THEN make_date(2026, 1, 2)
                   ELSE make_date(2026, mes, (1 + (p.codigo_material * 7 + e.codigo_almoxarifado * 3) % 25)::integer)
              END::timestamp AS data,
              CASE WHEN mes = 0
                   THEN 2 * p.lote
                   ELSE round(round(p.lote * (0.5 + ((p.codigo_material * 13 + mes * 7 + e.codigo_almoxarifado) % 10) / 10.0)
                                    * p.fracao) / p.fracao, 4)
              END AS quantidade,
              round(p.custo * (1 + mes * 0.008 + ((p.codigo_material + mes + e.codigo_almoxarifado) % 5) * 0.01), 2) AS custo
         FROM perfil p
         JOIN zelta_mat.estoque e ON e.codigo_material = p.codigo_material
        CROSS JOIN generate_series(0, 11) AS mes),
     movimento AS (
       SELECT c.almox * 1000000 + c.mat * 1000 + c.mes * 10 + 1 AS id,
              c.almox, c.mat, c.data, 'E' AS tipo, c.quantidade, c.custo,
              CASE WHEN c.mes = 0 THEN 'SALDO 2026' ELSE 'NF ' || (c.mes * 10000 + c.mat * 100 + c.almox) END AS documento,
              CASE WHEN c.mes = 0 THEN 'Saldo inicial' ELSE 'Compra' END AS historico
         FROM compra c
       UNION ALL
       SELECT c.almox * 1000000 + c.mat * 1000 + c.mes * 10 + 2,
              c.almox, c.mat,
              make_date(2026, c.mes, (10 + (c.mat * 5 + c.almox) % 15)::integer)::timestamp,
              'S',
              -round(greatest(round(c.quantidade * (0.55 + ((c.mat + c.mes) % 4) * 0.1) * c.fracao) / c.fracao,
                              1.0 / c.fracao), 4),
              c.custo,
              'REQ ' || (c.mes * 10000 + c.mat * 100 + c.almox),
              'Requisição de material'
         FROM compra c
        WHERE c.mes > 0)
INSERT INTO zelta_mat.movimento_estoque
       (id_movimento_estoque, codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento,
        quantidade, valor_unitario, documento, historico, usuario)
SELECT m.id, m.almox, m.mat, m.data, m.tipo, m.quantidade, m.custo, m.documento, m.historico, 'almoxarife'
  FROM movimento m
 ORDER BY m.id
ON CONFLICT (id_movimento_estoque) DO NOTHING;
