-- Demo companies, users and company parameters.
-- Company 1 has a logo and counts by barcode; company 2 has neither.
SET search_path = pg_catalog;

INSERT INTO zelta_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, cidade, uf, logotipo) VALUES
  (1, 'Comercial Serra Azul Ltda', 'Serra Azul', '12.345.678/0001-90', 'Belo Horizonte', 'MG',
   -- PNG drawn by db/tools/make_logo.py
   decode(
     '89504e470d0a1a0a0000000d49484452000000ba0000003c08020000005e853763000002394944415478daeddae14dc3'
  || '301086e18ec01c8cc20c0cc5502c0153b00154aa54a12671cfbeefecb3f37ef20f144cea1c4fe38bdacb2f21e65c2801'
  || '810b810b810b810b810b810b25205db97c7eff5047b858addc06a5848bd50a62e05267053170a9b38218b8d459410c5c'
  || 'eaac0c11f3f2fabe3bcabfb5ccb1bf4a79a6eaba2cebd95ed7d199cb73bc5ccaeb9314082e8b70a9b2d24d8ce5853c73'
  || '54a5af2d88e73ce3b93458e923062ee9b8345b79ba8eb78f2fb808b91c6d58fdb838ad149672b5721b7059848bc4caee'
  || '6aee56fc629a5bc29e73dab8d436d7dab7411d17a19587053d5851dd63e0328c8bdcca7d4dbb5624f7184f39a2379db8'
  || 'cda8767bd27309b2721d052b5a3170e9c465a015a1180f17ed91382ed12dfc732ec3ada8c4c0259c4b122b556254ede7'
  || '8c0fd2f67658d59ef7e0d260c52e062e4b7169b6227f5622fec472715a41cc89b848ac20e6145c845610b33817b915c4'
  || '2ccb25c80a6216e4126a05314b71e96005318b70e9660531d373e96c05311373196265cbc5e2a93ca7fc574767d89ecd'
  || 'eebbcf1ce1bbcbcb659415b8ccc765a095ffd76fff37db29948f946baa5a8fea780a2e63adc065262ec3ad58b878ca6a'
  || 'f939828be79c49b964b0029739b824b132968ba5b5d4b69ff626b76d030de192c70a5cb2734965259a8be7c6ee696917'
  || 'd98cb259814b5e2e09adc43d486bb9d88f2cf2209dd30a5c3272496b25ff8700764619d62ce092d90a5c7271496e852f'
  || '3024fa02437e2b7019cf8590a84fa4192719dc5d089b11810b810b99357fd0eea631f43abae00000000049454e44ae42'
  || '6082', 'hex')),
  (2, 'Distribuidora Vale Verde S.A.', 'Vale Verde', '98.765.432/0001-10', 'Uberlândia', 'MG', NULL)
ON CONFLICT (codigo_empresa) DO NOTHING;

INSERT INTO zelta.usuario (codigo_usuario, nome, no_insert, no_update, no_delete) VALUES
  ('almoxarife', 'José Carlos Almeida', 0, 0, 0),
  ('consulta', 'Maria Helena Souza (consulta)', 1, 1, 1)
ON CONFLICT (codigo_usuario) DO NOTHING;

-- The read-only user works on the first company only; the storekeeper, without rows, on all.
INSERT INTO zelta.usuario_empresa (codigo_usuario, codigo_empresa) VALUES ('consulta', 1)
ON CONFLICT DO NOTHING;

INSERT INTO zelta_mat.parametro_materiais (codigo_empresa, codigo_barras_saida_material) VALUES
  (1, 1)
ON CONFLICT (codigo_empresa) DO NOTHING;

INSERT INTO zelta_ven.parametros (codigo_empresa, pasta_destino_coletor) VALUES
  (1, '/tmp/coletor'),
  (2, NULL)
ON CONFLICT (codigo_empresa) DO NOTHING;
